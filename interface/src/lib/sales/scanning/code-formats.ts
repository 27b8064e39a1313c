// The code formats the camera code reader looks for.

/** What the opening screen wants read. */
export type ScanFormats = 'any' | 'qr' | 'barcode';

export type CodeFormat =
	| 'qr_code'
	| 'ean_13'
	| 'ean_8'
	| 'code_128'
	| 'code_39'
	| 'upc_a'
	| 'upc_e'
	| 'itf'
	| 'data_matrix'
	| 'aztec'
	| 'pdf417';

const ANY: CodeFormat[] = [
	'qr_code',
	'ean_13',
	'ean_8',
	'code_128',
	'code_39',
	'upc_a',
	'upc_e',
	'itf',
	'data_matrix',
	'aztec',
	'pdf417'
];

export const FORMATS: Record<ScanFormats, readonly CodeFormat[]> = {
	any: ANY,
	qr: ['qr_code', 'data_matrix', 'aztec'],
	barcode: ANY.filter((f) => f !== 'qr_code')
};
