// See https://svelte.dev/docs/kit/types#app.d.ts
declare global {
	/** The service's base address chosen at build time (empty: same origin). */
	const __NEGOVA_API_BASE__: string;
	/** The public exchange-rate service's base address chosen at build time (empty: none). */
	const __NEGOVA_RATES_PUBLIC_URL__: string;
	/** Where the print agent's installers are published; empty: this installation offers none. */
	const __NEGOVA_PRINT_AGENT_DOWNLOADS__: string;

	interface Window {
		__NEGOVA_HOST__?: import('$lib/core/host/bridge').HostBridge;
		__lastApiError?: import('$lib/core/api/errors').LastApiError;
	}

	namespace App {
		// interface Error {}
		// interface Locals {}
		// interface PageData {}
		// interface PageState {}
		// interface Platform {}
	}
}

export {};
