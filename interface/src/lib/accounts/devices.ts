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

/** The card's icon: a phone, a tablet or a computer. */
export function deviceIcon(deviceType: string | undefined): string {
	switch ((deviceType ?? '').toLowerCase()) {
		case 'mobile':
		case 'phone':
			return '📱';
		case 'tablet':
			return '📲';
		default:
			return '💻';
	}
}
