export interface PasskeyList {
	credentials: unknown[];
	limit: number;
}

/** A public-key credential in its JSON form, binary members in base64url without padding. */
export interface PasskeyAssertion {
	id: string;
	rawId: string;
	type: string;
	response: {
		authenticatorData: string;
		clientDataJSON: string;
		signature: string;
		userHandle: string | null;
	};
}
