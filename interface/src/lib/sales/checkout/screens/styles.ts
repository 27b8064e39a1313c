// The compact field of the payment rows (mixed payment, installments), so both look alike.
export const rowFieldClass =
	'min-w-0 rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm focus:border-brand-600 focus:outline-none';
