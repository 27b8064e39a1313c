// The diagnostic report a person sends from an error message (POST /support/report-error).

export interface ErrorReportNetwork {
	online: boolean;
	effective_type?: string;
	save_data?: boolean;
	downlink?: number;
	rtt?: number;
}

export interface ErrorReportBody {
	/** Path and query of the screen. */
	ruta: string;
	/** The message the person saw. */
	error_message: string;
	error_details: {
		printer_diagnostics: unknown;
		last_api_error: unknown;
		recent_console_errors: unknown[];
		network: ErrorReportNetwork;
		/** Which reporter sent it (toast, error panel…); reporters add their own members. */
		source: string;
		[member: string]: unknown;
	};
	user_notes: string;
	client_info: {
		user_agent: string;
		screen: string;
		online: boolean;
		app_version: string;
		timestamp_client: string;
	};
}

/** `data` of the answer: the stored report's id. */
export interface ErrorReportReceipt {
	_id: string;
}
