import type { Built } from './built';

/** The value of a step a test expects to succeed; its refusal otherwise fails the test. */
export function built<T>(result: Built<T>): T {
	if (!result.ok) throw new Error(`refused: ${result.error}`);
	return result.value;
}
