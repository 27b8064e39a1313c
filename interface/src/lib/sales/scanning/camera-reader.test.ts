import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toast } from '$lib/core/toast';
import {
	CAMERA_DENIED,
	CAMERA_FAILED,
	CAMERA_NEEDED,
	CameraReaderState,
	NO_CODE_IN_PHOTO,
	READER_FAILED,
	type CameraReaderSettings
} from './camera-reader.svelte';
import { ReaderUnavailable, type CodeDetector, type ScanDevice } from './scan-device';

class FakeTrack extends EventTarget {
	muted = false;
	stopped = false;
	stop() {
		this.stopped = true;
	}
}

function fakeStream() {
	const track = new FakeTrack();
	const stream = { getTracks: () => [track], getVideoTracks: () => [track] };
	return { track, stream: stream as unknown as MediaStream };
}

/** A detector that finds whatever the test puts before the camera. */
class FakeDetector implements CodeDetector {
	showing: string | null = null;
	calls = 0;
	detect() {
		this.calls++;
		return Promise.resolve(this.showing);
	}
}

function liveVideo(): HTMLVideoElement {
	const video = document.createElement('video');
	Object.defineProperty(video, 'readyState', { value: HTMLMediaElement.HAVE_ENOUGH_DATA });
	Object.defineProperty(video, 'videoWidth', { value: 1280 });
	video.play = () => Promise.resolve();
	return video;
}

const flush = () => vi.advanceTimersByTimeAsync(0);

describe('CameraReaderState', () => {
	let device: ScanDevice;
	let detector: FakeDetector;
	let streams: ReturnType<typeof fakeStream>[];
	let handled: string[];
	let answer: boolean;
	let settings: CameraReaderSettings;

	function reader(over: Partial<ScanDevice> = {}) {
		const state = new CameraReaderState({ ...device, ...over }, () => settings);
		state.video = liveVideo();
		return state;
	}

	beforeEach(() => {
		vi.useFakeTimers();
		detector = new FakeDetector();
		streams = [];
		handled = [];
		answer = true;
		settings = {
			formats: 'barcode',
			cooldownMs: 2500,
			onDetected: (code) => {
				handled.push(code);
				return answer;
			}
		};
		device = {
			iosCapture: false,
			canUseCamera: () => true,
			cameraPermission: () => Promise.resolve('granted'),
			openCamera: () => {
				const opened = fakeStream();
				streams.push(opened);
				return Promise.resolve(opened.stream);
			},
			nativeDetector: () => detector,
			fallbackReader: () => Promise.reject(new Error('not wanted here')),
			loadPhoto: () => Promise.resolve(null)
		};
	});
	afterEach(() => vi.useRealTimers());

	it('polls the native detector every 200 ms and hands a code over once', async () => {
		const state = reader();
		await state.open();
		await flush();
		expect(state.phase).toBe('scanning');
		expect(state.kind).toBe('native');
		detector.showing = '7591234567890';
		await vi.advanceTimersByTimeAsync(200);
		expect(detector.calls).toBe(1);
		// The label stays in view: the cooldown keeps it from being added again.
		await vi.advanceTimersByTimeAsync(2000);
		expect(handled).toEqual(['7591234567890']);
		expect(state.lastCode).toBe('7591234567890');
	});

	it('handles the same code once within 600 ms when the owner refuses it', async () => {
		answer = false;
		const state = reader();
		await state.open();
		await state.handle('X1');
		await vi.advanceTimersByTimeAsync(599);
		await state.handle('X1');
		// A refused code starts no cooldown: another code goes through at once.
		await state.handle('Y2');
		await vi.advanceTimersByTimeAsync(1);
		await state.handle('Y2');
		expect(handled).toEqual(['X1', 'Y2']);
		await vi.advanceTimersByTimeAsync(600);
		await state.handle('Y2');
		expect(handled).toEqual(['X1', 'Y2', 'Y2']);
	});

	it('waits 2.5 s after an accepted code', async () => {
		const state = reader();
		await state.open();
		await state.handle('A');
		await vi.advanceTimersByTimeAsync(2499);
		await state.handle('B');
		await vi.advanceTimersByTimeAsync(1);
		await state.handle('B');
		expect(handled).toEqual(['A', 'B']);
	});

	it('ignores codes while the owner is still handling one, and after closing', async () => {
		let finish: (accepted: boolean) => void = () => {};
		settings.onDetected = (code) => {
			handled.push(code);
			return new Promise<boolean>((resolve) => (finish = resolve));
		};
		const state = reader();
		await state.open();
		const first = state.handle('A');
		await state.handle('B');
		finish(false);
		await first;
		state.close();
		await state.handle('C');
		expect(handled).toEqual(['A']);
	});

	it('stops a stream that arrives after a newer start or after closing', async () => {
		const pending: ((stream: MediaStream) => void)[] = [];
		const state = reader({
			openCamera: () => new Promise<MediaStream>((resolve) => pending.push(resolve))
		});
		void state.open();
		await flush();
		void state.start();
		const late = fakeStream();
		const fresh = fakeStream();
		pending[0]!(late.stream);
		pending[1]!(fresh.stream);
		await flush();
		expect(late.track.stopped).toBe(true);
		expect(fresh.track.stopped).toBe(false);
		expect(state.phase).toBe('scanning');

		void state.start();
		state.close();
		const afterClose = fakeStream();
		pending[2]!(afterClose.stream);
		await flush();
		expect(afterClose.track.stopped).toBe(true);
		expect(fresh.track.stopped).toBe(true);
		expect(state.phase).toBe('idle');
	});

	it.each([
		[
			'the platform says the camera is denied',
			{ cameraPermission: () => Promise.resolve('denied' as const) },
			CAMERA_DENIED
		],
		[
			'the camera request is refused',
			{ openCamera: () => Promise.reject(new DOMException('no', 'NotAllowedError')) },
			CAMERA_DENIED
		],
		[
			'the camera fails otherwise',
			{ openCamera: () => Promise.reject(new DOMException('busy', 'NotReadableError')) },
			CAMERA_FAILED
		],
		[
			'the multi-format reader does not start',
			{
				nativeDetector: () => null,
				fallbackReader: () => Promise.reject(new ReaderUnavailable('create'))
			},
			READER_FAILED
		]
	] satisfies [string, Partial<ScanDevice>, string][])(
		'shows an error when %s',
		async (_, over, text) => {
			const warning = vi.spyOn(toast, 'warning');
			const state = reader(over);
			await state.open();
			await flush();
			expect(state.phase).toBe('error');
			expect(state.errorText).toBe(text);
			expect(warning).toHaveBeenCalledWith(text);
			expect(streams.every((s) => s.track.stopped)).toBe(true);
		}
	);

	it('keeps scanning without a reader whose code did not arrive; typing still works', async () => {
		const state = reader({
			nativeDetector: () => null,
			fallbackReader: () => Promise.reject(new ReaderUnavailable('load'))
		});
		await state.open();
		await flush();
		expect(state.phase).toBe('scanning');
		expect(state.kind).toBe('fallback');
		await state.submitTyped('  ABC-9 ');
		await state.submitTyped('   ');
		expect(handled).toEqual(['ABC-9']);
	});

	it('asks first when the permission is undecided; refusing needs the camera', async () => {
		const state = reader({ cameraPermission: () => Promise.resolve('prompt' as const) });
		await state.open();
		expect(state.promptShown).toBe(true);
		expect(streams).toHaveLength(0);
		state.refuseCamera();
		expect(state.errorText).toBe(CAMERA_NEEDED);

		await state.allowCamera();
		await flush();
		expect(state.phase).toBe('scanning');
		// Granted once in this dialog: opening again starts the camera without asking.
		state.close();
		await state.open();
		expect(state.promptShown).toBe(false);
		await flush();
		expect(streams).toHaveLength(2);
	});

	it('restarts a camera whose track stays muted for 800 ms', async () => {
		const state = reader();
		await state.open();
		await flush();
		const { track } = streams[0]!;
		track.muted = true;
		track.dispatchEvent(new Event('mute'));
		await vi.advanceTimersByTimeAsync(799);
		expect(streams).toHaveLength(1);
		await vi.advanceTimersByTimeAsync(1);
		expect(track.stopped).toBe(true);
		expect(streams).toHaveLength(2);
		expect(state.phase).toBe('scanning');
	});

	it('works from photos on iPhones and warns when a photo has no code', async () => {
		const warning = vi.spyOn(toast, 'warning');
		const state = reader({ iosCapture: true });
		await state.open();
		expect(state.phase).toBe('ios-capture');
		expect(streams).toHaveLength(0);
		await state.analysePhoto(new Blob(['not an image']));
		expect(warning).toHaveBeenCalledWith(NO_CODE_IN_PHOTO);
		state.close();
		expect(state.phase).toBe('ios-capture');
	});
});
