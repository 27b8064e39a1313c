// Class lists shared by the editor's section components, so fields look alike everywhere.

export const labelClass = 'text-sm font-medium text-slate-700';

export const fieldClass =
	'min-h-10 w-full min-w-0 rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus:border-brand-600 focus:outline-none';

/** A square icon button for removing a row; its aria-label names what goes. */
export const iconButtonClass =
	'inline-flex size-10 shrink-0 items-center justify-center rounded-md text-red-700 hover:bg-red-50 focus-visible:outline-2 focus-visible:outline-brand-600 disabled:cursor-not-allowed disabled:opacity-40 dark:text-red-300 dark:hover:bg-red-950';

/** A neutral icon button (move up, move down, fold). */
export const plainIconButtonClass =
	'inline-flex size-10 shrink-0 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-brand-600 disabled:cursor-not-allowed disabled:opacity-40';

/** "Añadir …" under a list. */
export const textButtonClass =
	'inline-flex min-h-10 items-center gap-1.5 self-start rounded-md border border-dashed border-slate-300 px-3 py-2 text-sm font-medium text-brand-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-brand-600';

/** A bordered card holding one row of a list (a pack, a variant, a modifier group). */
export const cardClass = 'flex min-w-0 flex-col gap-3 rounded-lg border border-slate-200 p-3';

/**
 * Put on the parent of MoneyInputs: the shared field is plain, so it is sized here. No
 * background: the dark theme turns only the `bg-white` class around, not this selector.
 */
export const moneyInputsClass =
	'text-slate-900 [&_input]:min-h-10 [&_input]:w-full [&_input]:min-w-0 [&_input]:rounded-md [&_input]:px-3 [&_label]:min-w-0 [&_label]:justify-end [&_span]:font-medium [&_span]:text-slate-700';
