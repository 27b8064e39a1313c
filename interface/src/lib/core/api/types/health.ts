export interface HealthData {
	status: string;
	version: string;
	database: 'sqlite' | 'postgresql';
	/** The service's configured public address (`--public-url`); empty when unset. */
	public_url: string;
}
