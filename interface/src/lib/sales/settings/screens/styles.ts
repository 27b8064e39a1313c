// Class lists shared by the settings sections, so fields look alike everywhere.

export const labelClass = 'text-sm font-medium text-slate-700';

export const fieldClass =
	'min-h-10 w-full min-w-0 rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus:border-brand-600 focus:outline-none';

export const hintClass = 'text-sm text-slate-600';

/** A square icon button (move up, move down). */
export const iconButtonClass =
	'inline-flex size-10 shrink-0 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-brand-600 disabled:cursor-not-allowed disabled:opacity-40';

/** The same for removing a row; its aria-label names what goes. */
export const removeButtonClass =
	'inline-flex size-10 shrink-0 items-center justify-center rounded-md text-red-700 hover:bg-red-50 focus-visible:outline-2 focus-visible:outline-brand-600 dark:text-red-300 dark:hover:bg-red-950';
