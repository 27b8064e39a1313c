// The two printer sections of the settings: the print agent's settings and the ticket logo
// (kept on this device when the screen saves), and the Bluetooth printer, whose changes are
// saved at once.
import { errorMessage, productosApi } from '$lib/core/api';
import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import {
	bluetoothPrinter,
	type BluetoothPrinter,
	type EstadoConexion,
	type PrinterConfig,
	type PrinterPreset
} from '$lib/sales/bluetooth-printer';
import { readAgentSettings, writeAgentSettings, type AgentSettings } from '$lib/sales/receipts';

/** The calls these sections make; tests hand in fakes. */
export interface PrintingCalls {
	printer: BluetoothPrinter;
	uploadLogo: (file: File) => Promise<string | undefined>;
	deleteLogo: (url: string) => Promise<unknown>;
}

const SERVICE: PrintingCalls = {
	printer: bluetoothPrinter,
	uploadLogo: (file) => productosApi.uploadImage(file, 'ticket_logo'),
	deleteLogo: (url) => productosApi.deleteImage(url)
};

export const LOGO_TYPES = ['image/png', 'image/jpeg', 'image/webp'];

/** iPhone and iPad browsers have no Bluetooth; the section names one that has. */
export function isAppleMobile(nav: Pick<Navigator, 'userAgent' | 'platform' | 'maxTouchPoints'>) {
	return (
		/iPad|iPhone|iPod/.test(nav.userAgent) ||
		(nav.platform === 'MacIntel' && nav.maxTouchPoints > 1)
	);
}

export class PrintingSettingsState {
	agent = $state<AgentSettings>(readAgentSettings());
	btAutoPrint = $state(readItem(STORAGE_KEYS.btAutoPrint) === 'true');
	uploadingLogo = $state(false);
	estado = $state<EstadoConexion>('desconectado');
	btConfig: PrinterConfig;
	connecting = $state(false);
	testing = $state(false);
	readonly #calls: PrintingCalls;

	constructor(calls: Partial<PrintingCalls> = {}) {
		this.#calls = { ...SERVICE, ...calls };
		this.btConfig = $state(this.#calls.printer.readConfig());
	}

	get bluetoothSupported(): boolean {
		return this.#calls.printer.isSupported();
	}

	/** Follows the printer's connection state until the returned function is called. */
	watch(): () => void {
		return this.#calls.printer.subscribe((estado) => (this.estado = estado));
	}

	/** The device settings the screen's save keeps. */
	keep(): void {
		writeAgentSettings($state.snapshot(this.agent));
		writeItem(STORAGE_KEYS.btAutoPrint, String(this.btAutoPrint));
	}

	async uploadLogo(file: File): Promise<void> {
		if (!LOGO_TYPES.includes(file.type)) {
			toast.error('El logo debe ser una imagen PNG, JPEG o WebP', { reportable: false });
			return;
		}
		this.uploadingLogo = true;
		const previous = this.agent.logoUrl;
		try {
			const url = await this.#calls.uploadLogo(file);
			if (!url) throw new Error('Error al subir el logo');
			this.agent.logoUrl = url;
			this.agent.logoEnabled = true;
			toast.success('Logo subido correctamente');
			if (previous) await this.#forget(previous);
		} catch (error) {
			toast.error(errorMessage(error, 'Error al subir el logo'));
		} finally {
			this.uploadingLogo = false;
		}
	}

	async removeLogo(): Promise<void> {
		const previous = this.agent.logoUrl;
		this.agent.logoUrl = '';
		this.agent.logoEnabled = false;
		if (previous) await this.#forget(previous);
	}

	// An old logo left on the service costs little; its removal never blocks the change.
	async #forget(url: string): Promise<void> {
		await this.#calls.deleteLogo(url).catch(() => undefined);
	}

	applyPreset(preset: PrinterPreset): void {
		if (this.#save(preset.config)) toast.success('Preset aplicado');
	}

	changeBluetooth<K extends keyof PrinterConfig>(field: K, value: PrinterConfig[K]): void {
		if (this.#save({ [field]: value })) {
			toast.success('Configuración de impresora guardada');
		}
	}

	#save(change: Partial<PrinterConfig>): boolean {
		try {
			this.btConfig = this.#calls.printer.saveConfig(change);
			return true;
		} catch (error) {
			toast.error(errorMessage(error, 'No se pudo guardar la configuración de la impresora'), {
				reportable: false
			});
			// The form shows again what is stored.
			this.btConfig = this.#calls.printer.readConfig();
			return false;
		}
	}

	async connect(): Promise<void> {
		this.connecting = true;
		try {
			await this.#calls.printer.connect();
			toast.success('Impresora vinculada y lista');
		} catch (error) {
			toast.error(errorMessage(error, 'Error al conectar'), { reportable: false });
		} finally {
			this.connecting = false;
		}
	}

	async testPrint(): Promise<void> {
		this.testing = true;
		try {
			if (this.#calls.printer.state !== 'conectado') await this.#calls.printer.connect();
			await this.#calls.printer.printTestSaleReceipt();
			toast.success('Ticket de prueba enviado');
		} catch (error) {
			toast.error(errorMessage(error, 'Error al imprimir'), { reportable: false });
		} finally {
			this.testing = false;
		}
	}

	resetConnection(): void {
		this.#calls.printer.disconnect();
		toast.success('Conexión de impresora reiniciada');
	}
}
