/** One signed-in device as `GET /auth/sessions` lists it. */
export interface DeviceSession {
	session_id: string;
	is_current?: boolean;
	device_type?: string;
	os?: string;
	browser?: string;
	created_at?: string | null;
	last_activity_at?: string | null;
}

export function deviceSessionsOf(data: unknown): DeviceSession[] {
	return Array.isArray(data)
		? (data as DeviceSession[]).filter((s) => typeof s?.session_id === 'string')
		: [];
}

export const devicesHeading = (count: number) =>
	`Tienes ${count} ${count === 1 ? 'dispositivo conectado' : 'dispositivos conectados'}`;

export const hasOtherSessions = (sessions: DeviceSession[]) => sessions.some((s) => !s.is_current);

export type DeviceKind = 'phone' | 'tablet' | 'computer';

/** What the card draws: a phone, a tablet, or else a computer. */
export function deviceKind(deviceType: string | undefined): DeviceKind {
	switch ((deviceType ?? '').toLowerCase()) {
		case 'mobile':
		case 'phone':
			return 'phone';
		case 'tablet':
			return 'tablet';
		default:
			return 'computer';
	}
}
