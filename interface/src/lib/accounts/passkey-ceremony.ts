import type { webauthnApi } from '$lib/core/api';
import { base64urlToBytes, bytesToBase64url } from './base64url';

type Json = Record<string, unknown>;
type PasskeyAssertion = Parameters<typeof webauthnApi.loginVerify>[0];

export const CANCELLED_ERROR = 'NotAllowedError';
export const ALREADY_REGISTERED_ERROR = 'InvalidStateError';

/** True when the platform offers public-key credentials at all. */
export function platformOffersPasskeys(): boolean {
	return typeof window !== 'undefined' && typeof window.PublicKeyCredential === 'function';
}

const text = (value: unknown, fallback = ''): string =>
	typeof value === 'string' ? value : fallback;

const descriptors = (list: unknown): PublicKeyCredentialDescriptor[] =>
	(Array.isArray(list) ? (list as Json[]) : []).map((c) => ({
		type: 'public-key',
		id: base64urlToBytes(text(c.id)),
		...(Array.isArray(c.transports) ? { transports: c.transports as AuthenticatorTransport[] } : {})
	}));

/** The sign-in options of the service, as the platform wants them. */
export function requestOptionsOf(answer: unknown): PublicKeyCredentialRequestOptions {
	const body = (answer ?? {}) as Json;
	const options = (body.publicKey ?? body.data ?? body) as Json;
	return {
		challenge: base64urlToBytes(text(options.challenge)),
		timeout: typeof options.timeout === 'number' ? options.timeout : 60_000,
		...(options.rpId ? { rpId: text(options.rpId) } : {}),
		userVerification: (options.userVerification as UserVerificationRequirement) ?? 'preferred',
		allowCredentials: descriptors(options.allowCredentials)
	};
}

/** The creation options of the service, as the platform wants them. */
export function creationOptionsOf(answer: unknown): PublicKeyCredentialCreationOptions {
	const body = (answer ?? {}) as Json;
	const options = (body.publicKey ?? body) as Json;
	const user = (options.user ?? {}) as Json;
	return {
		...(options as unknown as PublicKeyCredentialCreationOptions),
		challenge: base64urlToBytes(text(options.challenge)),
		user: {
			id: new TextEncoder().encode(text(user.id)),
			name: text(user.name),
			displayName: text(user.displayName, text(user.name))
		},
		excludeCredentials: descriptors(options.excludeCredentials)
	};
}

export function assertionJson(credential: PublicKeyCredential): PasskeyAssertion {
	const response = credential.response as AuthenticatorAssertionResponse;
	return {
		id: credential.id,
		rawId: bytesToBase64url(credential.rawId),
		type: credential.type,
		response: {
			authenticatorData: bytesToBase64url(response.authenticatorData),
			clientDataJSON: bytesToBase64url(response.clientDataJSON),
			signature: bytesToBase64url(response.signature),
			userHandle: response.userHandle ? bytesToBase64url(response.userHandle) : null
		}
	};
}

export function attestationJson(credential: PublicKeyCredential) {
	const response = credential.response as AuthenticatorAttestationResponse;
	return {
		id: credential.id,
		rawId: bytesToBase64url(credential.rawId),
		type: credential.type,
		response: {
			clientDataJSON: bytesToBase64url(response.clientDataJSON),
			attestationObject: bytesToBase64url(response.attestationObject)
		}
	};
}

export const errorName = (error: unknown): string =>
	error instanceof Error || error instanceof DOMException ? error.name : '';
