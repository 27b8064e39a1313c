/** A pause; the printer's parts take it as a parameter so tests can run on a virtual clock. */
export type Sleep = (ms: number) => Promise<void>;

export const sleep: Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
