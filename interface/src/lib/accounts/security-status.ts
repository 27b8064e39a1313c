import { ApiError, totpApi } from '$lib/core/api';
import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { isSectionLocked, type ProtectedSection, type SecurityStatus } from './employee-mode';

/** Keeps the latest status the service gave, for when it cannot be asked. */
export function rememberSecurityStatus(status: SecurityStatus): void {
	writeItem(STORAGE_KEYS.securityStatus, JSON.stringify(status));
}

/** The person's security status from the service, remembered on this device. */
export async function readSecurityStatus(): Promise<SecurityStatus | null> {
	const answer = await totpApi.status();
	if (!answer.success) return null;
	const status = answer.data ?? {};
	rememberSecurityStatus(status);
	return status;
}

function rememberedStatus(): SecurityStatus | null {
	try {
		const saved: unknown = JSON.parse(readItem(STORAGE_KEYS.securityStatus) ?? 'null');
		return saved && typeof saved === 'object' ? saved : null;
	} catch {
		return null;
	}
}

/** Nobody is signed in any more (signed out, or revoked elsewhere): that is no failed read. */
export function isSignedOut(error: unknown): boolean {
	return error instanceof ApiError && error.status === 401;
}

/**
 * Whether `section` asks for the code. When the service cannot say, only a status this device
 * read before may leave it open: the lock fails closed. Rejects when nobody is signed in.
 */
export async function sectionNeedsCode(section: ProtectedSection): Promise<boolean> {
	const status = await readSecurityStatus().catch((error: unknown) => {
		if (isSignedOut(error)) throw error;
		return null;
	});
	const known = status ?? rememberedStatus();
	return known === null || isSectionLocked(known, section);
}
