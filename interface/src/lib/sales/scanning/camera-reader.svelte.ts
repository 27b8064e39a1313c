// The camera code reader: live camera polling, photos and typed codes, handed to its owner.
import { toast } from '$lib/core/toast';
import { Timers } from './timers';
import { FORMATS, type ScanFormats } from './code-formats';
import { decodePhoto } from './photo-decode';
import { ReaderUnavailable, type CodeDetector, type ScanDevice } from './scan-device';

export type CameraPhase = 'idle' | 'loading' | 'scanning' | 'error' | 'ios-capture';
export type DetectorKind = 'native' | 'fallback';

/** What the owner of the dialog decides; read afresh each time. */
export interface CameraReaderSettings {
	formats: ScanFormats;
	/** How long after an accepted code nothing more is handled. */
	cooldownMs: number;
	/** False: the code was not accepted (no cooldown follows). */
	onDetected: (code: string) => boolean | void | Promise<boolean | void>;
}

export const DEFAULT_COOLDOWN_MS = 2500;
/** The same code again this soon is the same label seen twice. */
export const CAMERA_REPEAT_MS = 600;
const NATIVE_POLL_MS = 200;
const FALLBACK_POLL_MS = 250;
const MUTED_RESTART_MS = 800;
const VIDEO_WAIT_MS = 2000;
const VIDEO_WAIT_STEP_MS = 50;
const METADATA_WAIT_MS = 1500;
const PICTURE_CHECK_MS = 1200;

export const CAMERA_DENIED = 'Permiso de cámara denegado. Verifica los permisos del navegador.';
export const CAMERA_NEEDED = 'Se necesita acceso a la cámara para usar el escáner.';
export const CAMERA_UNSUPPORTED = 'Tu navegador no soporta el acceso a la cámara.';
export const CAMERA_FAILED = 'No se pudo acceder a la cámara.';
export const READER_FAILED = 'No se pudo inicializar el lector. Usa el ingreso manual.';
export const NO_CODE_IN_PHOTO =
	'No se detectó ningún código. Intenta con mejor iluminación o más cerca.';

const DENIAL_NAMES = new Set(['NotAllowedError', 'PermissionDeniedError']);
/** Refusals arrive as DOMExceptions, which are not Errors everywhere: the name tells. */
function cameraErrorText(error: unknown): string {
	const name = error && typeof error === 'object' && 'name' in error ? error.name : null;
	return typeof name === 'string' && DENIAL_NAMES.has(name) ? CAMERA_DENIED : CAMERA_FAILED;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Resolves once the video knows its size, or after `ms` anyway. */
function metadataOf(video: HTMLVideoElement, ms: number): Promise<void> {
	if (video.readyState >= HTMLMediaElement.HAVE_METADATA) return Promise.resolve();
	return new Promise((resolve) => {
		const done = () => {
			clearTimeout(timer);
			video.removeEventListener('loadedmetadata', done);
			resolve();
		};
		const timer = setTimeout(done, ms);
		video.addEventListener('loadedmetadata', done);
	});
}

export class CameraReaderState {
	phase = $state<CameraPhase>('idle');
	kind = $state<DetectorKind>('fallback');
	lastCode = $state<string | null>(null);
	errorText = $state('');
	promptShown = $state(false);
	analysing = $state(false);
	/** The code in hand is still with the owner. */
	busy = $state(false);
	/** The dialog's video, once shown. */
	video: HTMLVideoElement | null = null;

	readonly #device: ScanDevice;
	readonly #settings: () => CameraReaderSettings;
	#open = false;
	#lastAt = 0;
	#cooldownUntil = 0;
	/** Every start takes a number; a stream that arrives for an older one is stopped. */
	#start = 0;
	#granted = false;
	#restarting = false;
	#stream: MediaStream | null = null;
	#poll: ReturnType<typeof setInterval> | undefined;
	#detecting = false;
	readonly #timers = new Timers();

	constructor(device: ScanDevice, settings: () => CameraReaderSettings) {
		this.#device = device;
		this.#settings = settings;
		this.phase = this.#restingPhase;
	}

	get iosCapture(): boolean {
		return this.#device.iosCapture;
	}

	get #restingPhase(): CameraPhase {
		return this.#device.iosCapture ? 'ios-capture' : 'idle';
	}

	/** The dialog opens: the camera starts, or the permission is asked first. */
	async open(): Promise<void> {
		this.#open = true;
		if (this.#device.iosCapture) {
			this.phase = 'ios-capture';
			return;
		}
		if (this.#granted || !this.#device.canUseCamera()) return this.start();
		const permission = await this.#device.cameraPermission();
		if (!this.#open) return;
		switch (permission) {
			case 'denied':
				this.#fail(CAMERA_DENIED);
				return;
			case 'prompt':
				this.promptShown = true;
				return;
			case 'granted':
			case null:
				return this.start();
		}
	}

	allowCamera(): Promise<void> {
		this.promptShown = false;
		return this.start();
	}

	refuseCamera(): void {
		this.promptShown = false;
		this.#fail(CAMERA_NEEDED);
	}

	/** Starts (or starts again) the live camera. */
	async start(): Promise<void> {
		if (!this.#open) return;
		if (!this.#device.canUseCamera()) {
			this.#fail(CAMERA_UNSUPPORTED);
			return;
		}
		this.#release();
		const start = ++this.#start;
		this.phase = 'loading';
		this.errorText = '';
		this.lastCode = null;
		this.#lastAt = 0;
		this.#cooldownUntil = 0;
		let stream: MediaStream;
		try {
			stream = await this.#device.openCamera();
		} catch (error) {
			if (this.#current(start)) this.#fail(cameraErrorText(error));
			return;
		}
		if (!this.#current(start)) {
			stopStream(stream);
			return;
		}
		this.#granted = true;
		this.#stream = stream;
		this.#watchTracks(stream, start);
		const video = await this.#videoElement();
		if (!this.#current(start)) return;
		if (!video) {
			this.#fail(CAMERA_FAILED);
			return;
		}
		video.srcObject = stream;
		await metadataOf(video, METADATA_WAIT_MS);
		if (!this.#current(start)) return;
		try {
			await video.play();
		} catch (error) {
			if (this.#current(start)) this.#fail(cameraErrorText(error));
			return;
		}
		if (!this.#current(start)) return;
		this.#timers.later(() => {
			if (
				this.#current(start) &&
				(!video.videoWidth || video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA)
			)
				this.#restart();
		}, PICTURE_CHECK_MS);
		this.phase = 'scanning';
		await this.#startDetection(start);
	}

	/** "Detener": the camera stops, the dialog stays. */
	stopCamera(): void {
		this.#start++;
		this.#release();
		this.phase = 'idle';
	}

	/** The dialog closes: everything is released and the texts cleared. */
	close(): void {
		this.#open = false;
		this.#start++;
		this.#release();
		this.promptShown = false;
		this.phase = this.#restingPhase;
		this.errorText = '';
		this.lastCode = null;
		this.analysing = false;
	}

	/** A code read or typed: handed to the owner unless it repeats or comes too soon. */
	async handle(code: string): Promise<void> {
		if (!this.#open || this.busy) return;
		const now = Date.now();
		if (now < this.#cooldownUntil) return;
		if (code === this.lastCode && now - this.#lastAt < CAMERA_REPEAT_MS) return;
		this.lastCode = code;
		this.#lastAt = now;
		this.busy = true;
		try {
			const settings = this.#settings();
			const accepted = (await settings.onDetected(code)) !== false;
			if (accepted) this.#cooldownUntil = Date.now() + settings.cooldownMs;
		} finally {
			this.busy = false;
		}
	}

	/** "Buscar": the typed code, when there is one. */
	async submitTyped(text: string): Promise<void> {
		const code = text.trim();
		if (code) await this.handle(code);
	}

	async analysePhoto(file: Blob): Promise<void> {
		if (!this.#open || this.analysing) return;
		this.analysing = true;
		let code: string | null = null;
		try {
			const photo = await this.#device.loadPhoto(file);
			if (photo) {
				try {
					code = await decodePhoto(this.#device, photo, this.#settings().formats);
				} finally {
					photo.release();
				}
			}
		} finally {
			this.analysing = false;
		}
		if (!this.#open) return;
		if (code) await this.handle(code);
		else toast.warning(NO_CODE_IN_PHOTO);
	}

	#current(start: number): boolean {
		return this.#open && start === this.#start;
	}

	#fail(text: string): void {
		this.#start++;
		this.#release();
		this.errorText = text;
		this.phase = 'error';
		toast.warning(text);
	}

	/** Restarts once at a time, never after closing. */
	#restart(): void {
		if (!this.#open || this.#restarting) return;
		this.#restarting = true;
		void this.start().finally(() => (this.#restarting = false));
	}

	#watchTracks(stream: MediaStream, start: number): void {
		for (const track of stream.getVideoTracks()) {
			let muted: ReturnType<typeof setTimeout> | undefined;
			track.addEventListener('ended', () => {
				if (this.#current(start)) this.#restart();
			});
			track.addEventListener('mute', () => {
				clearTimeout(muted);
				muted = this.#timers.later(() => {
					if (this.#current(start) && track.muted) this.#restart();
				}, MUTED_RESTART_MS);
			});
			track.addEventListener('unmute', () => clearTimeout(muted));
		}
	}

	async #videoElement(): Promise<HTMLVideoElement | null> {
		for (let waited = 0; !this.video && waited < VIDEO_WAIT_MS; waited += VIDEO_WAIT_STEP_MS) {
			await sleep(VIDEO_WAIT_STEP_MS);
		}
		return this.video;
	}

	async #startDetection(start: number): Promise<void> {
		const formats = FORMATS[this.#settings().formats];
		let detector: CodeDetector | null = null;
		try {
			detector = this.#device.nativeDetector(formats);
		} catch {
			// A platform detector that refuses these formats leaves the work to ZXing.
			detector = null;
		}
		this.kind = detector ? 'native' : 'fallback';
		if (!detector) {
			try {
				detector = await this.#device.fallbackReader(formats, false);
			} catch (error) {
				// Without the reader's code nothing is read from the camera; typing still works.
				if (this.#current(start) && error instanceof ReaderUnavailable && error.reason === 'create')
					this.#fail(READER_FAILED);
				return;
			}
			if (!this.#current(start)) return;
		}
		const reader = detector;
		const enough =
			this.kind === 'native'
				? HTMLMediaElement.HAVE_CURRENT_DATA
				: HTMLMediaElement.HAVE_ENOUGH_DATA;
		this.#poll = setInterval(
			() => void this.#tick(start, reader, enough),
			this.kind === 'native' ? NATIVE_POLL_MS : FALLBACK_POLL_MS
		);
	}

	async #tick(start: number, detector: CodeDetector, enough: number): Promise<void> {
		const video = this.video;
		if (this.#detecting || this.busy || !video || video.readyState < enough) return;
		this.#detecting = true;
		try {
			const code = await detector.detect(video);
			if (code && this.#current(start)) await this.handle(code);
		} finally {
			this.#detecting = false;
		}
	}

	#release(): void {
		clearInterval(this.#poll);
		this.#poll = undefined;
		this.#timers.clear();
		if (this.#stream) stopStream(this.#stream);
		this.#stream = null;
		if (this.video) this.video.srcObject = null;
	}
}

function stopStream(stream: MediaStream): void {
	for (const track of stream.getTracks()) track.stop();
}
