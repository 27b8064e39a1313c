import { toast } from '../toast';

/** Page-wide events that the application frame answers. */
export const FRAME_EVENTS = {
	forceSync: 'negova-force-sync',
	openShortcuts: 'negova-open-shortcuts'
} as const;

export function requestForceSync(): void {
	window.dispatchEvent(new Event(FRAME_EVENTS.forceSync));
	toast.info('Iniciando sincronización de datos para modo sin conexión...');
}

export function requestShortcuts(): void {
	window.dispatchEvent(new Event(FRAME_EVENTS.openShortcuts));
}
