import { request, type FetchFn } from '../client';
import { desktopClientHeaders, keepBearerToken } from '../desktop-sign-in';
import type { LoginData } from '../types/auth';

export const partnerApi = {
	/** Like password sign-in, the host keeps the bearer token the service answers with. */
	provision: async (token: string, f?: FetchFn) => {
		const answer = await request<LoginData>(
			'POST',
			'/partner/provision',
			{ token },
			desktopClientHeaders(),
			f
		);
		keepBearerToken(answer.data);
		return answer;
	}
};
