// What the camera code reader needs of the device; tests hand in a fake one.
import type { CodeFormat } from './code-formats';

/** A frame of the live camera, or a still image. */
export type ScanImage = HTMLVideoElement | ImageData;

export interface CodeDetector {
	/** The first code in the image; null when none is found or the image cannot be read. */
	detect(image: ScanImage): Promise<string | null>;
}

/** Why the multi-format reader is missing: its code did not arrive, or it would not start. */
export class ReaderUnavailable extends Error {
	constructor(readonly reason: 'load' | 'create') {
		super(`code reader could not ${reason === 'load' ? 'be loaded' : 'start'}`);
	}
}

/** A photo, drawn on demand at a size and a rotation. */
export interface PhotoImage {
	/** Its longest side in pixels. */
	longest: number;
	/** The photo with its longest side at `size` pixels, turned clockwise by `rotation` degrees. */
	frame(size: number, rotation: number): ImageData | null;
	release(): void;
}

export interface ScanDevice {
	/** iPhones and iPads work from photos only. */
	iosCapture: boolean;
	canUseCamera(): boolean;
	/** The camera permission as the platform states it; null when it cannot be asked. */
	cameraPermission(): Promise<PermissionState | null>;
	openCamera(): Promise<MediaStream>;
	/** The platform's detector; null without one; throws when it cannot be made. */
	nativeDetector(formats: readonly CodeFormat[]): CodeDetector | null;
	/** The multi-format reader, loaded on first use; throws ReaderUnavailable. */
	fallbackReader(formats: readonly CodeFormat[], invert: boolean): Promise<CodeDetector>;
	/** Null when the file is no image this device can draw. */
	loadPhoto(file: Blob): Promise<PhotoImage | null>;
}
