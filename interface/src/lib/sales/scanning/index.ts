// Codes into the cart: reader mode, the camera code reader and the code lookup. The camera
// dialog is loaded on first use: import `./screens/CameraCodeReader.svelte` dynamically.
export { default as ReaderCapture } from './screens/ReaderCapture.svelte';
export { ReaderModeState } from './reader-mode.svelte';
export { lookupCode, type CodeMatch, type LookupCatalogue } from './code-lookup';
export { scannedCode } from './scanned-code';
export type { ScanFormats } from './code-formats';
