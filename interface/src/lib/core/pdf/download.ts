/** Hands bytes to the browser as a file download named `fileName`. */
export function downloadBlob(data: Uint8Array | Blob, fileName: string, type = 'application/pdf') {
	const blob = data instanceof Blob ? data : new Blob([data as BlobPart], { type });
	const url = URL.createObjectURL(blob);
	const link = document.createElement('a');
	link.href = url;
	link.download = fileName;
	link.rel = 'noopener';
	document.body.append(link);
	link.click();
	link.remove();
	// Revoked later: some browsers read the address after click() returns.
	setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** The bytes of a base64 data address (`data:image/png;base64,…`). */
export function dataUrlBytes(dataUrl: string): Uint8Array {
	const base64 = dataUrl.slice(dataUrl.indexOf(',') + 1);
	return Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
}
