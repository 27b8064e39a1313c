import { ApiError } from '$lib/core/api';
import { navigate } from './navigate';

/** A 401 means the session is gone: the screen gives way to the sign-in screen. */
export function leftWhenSignedOut(failure: unknown): boolean {
	if (!(failure instanceof ApiError) || failure.status !== 401) return false;
	void navigate('/auth/login', { replaceState: true });
	return true;
}
