export interface HealthData {
	status: string;
	version: string;
	database: 'sqlite' | 'postgresql';
}
