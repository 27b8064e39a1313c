/** The outcome of a step that may refuse the person's input with a Spanish message. */
export type Built<T> = { ok: true; value: T } | { ok: false; error: string };

export const ok = <T>(value: T): Built<T> => ({ ok: true, value });
export const fail = <T = never>(error: string): Built<T> => ({ ok: false, error });
