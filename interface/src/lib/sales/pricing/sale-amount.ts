/**
 * A typed bolívar or cash amount: "," or "." is the decimal separator (the later one when both
 * occur) and any other character is dropped, so "Bs. 44,90" reads 44.9. Only a number above 0
 * is an amount; anything else is null.
 */
export function parseSaleAmount(text: string): number | null {
	let compact = text.replace(/\s/g, '');
	if (!compact) return null;
	const comma = compact.lastIndexOf(',');
	const dot = compact.lastIndexOf('.');
	if (comma >= 0 && dot >= 0) {
		compact =
			comma > dot ? compact.replace(/\./g, '').replace(',', '.') : compact.replace(/,/g, '');
	} else if (comma >= 0) {
		compact = compact.replace(',', '.');
	}
	const value = Number(compact.replace(/[^\d.]/g, ''));
	return Number.isFinite(value) && value > 0 ? value : null;
}
