// The internal QR payload of a pack. Its labels, image and file name: `$lib/inventory/labels`.
import type { PresentationRow } from './presentations';

/** `NGV-PRES-V1|{organization _id}|{presentation id}`; "org" stands in for a missing id. */
export const presentationQr = (orgId: string, presentationId: string): string =>
	`NGV-PRES-V1|${orgId || 'org'}|${presentationId}`;

/** "Generar QR faltantes ({n})": rows still without a payload. */
export const missingQrCount = (rows: readonly PresentationRow[]): number =>
	rows.filter((row) => !row.qrInterno).length;

/** Gives every row without a payload its own, and the notice to show. */
export function fillMissingQr(
	rows: readonly PresentationRow[],
	orgId: string
): { rows: PresentationRow[]; notice: string } {
	const missing = missingQrCount(rows);
	return {
		rows: rows.map((row) =>
			row.qrInterno ? row : { ...row, qrInterno: presentationQr(orgId, row.id) }
		),
		notice: missing
			? `Se generaron ${missing} QR(s) de presentación`
			: 'Todas las presentaciones ya tienen QR'
	};
}
