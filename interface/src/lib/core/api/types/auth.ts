export interface LoginData {
	/** Present only for a desktop sign-in. */
	bearer_token?: string;
	[member: string]: unknown;
}

/** Sign-up; the invitation and referral members go only when they apply. */
export interface RegisterBody {
	first_name: string;
	email: string;
	phone: string;
	password: string;
	selected_plan: string;
	billing_cycle: string;
	invitation_token?: string;
	referral_code?: string;
}
