/**
 * The public page of a product, as its QR code carries it, on the service's public address
 * (`publicAddress()` of the backend client).
 */
export function productPublicUrl(publicBase: string, id: string): string {
	return `${publicBase}/producto/${encodeURIComponent(id)}`;
}
