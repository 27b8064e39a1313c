import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { createBluetoothPrinter, PRINTER_PRESETS } from '$lib/sales/bluetooth-printer';
import { isAppleMobile, PrintingSettingsState } from './printing-settings.svelte';

// The real module on a device without Bluetooth.
const printer = () =>
	createBluetoothPrinter({
		platform: () => null,
		sleep: () => Promise.resolve(),
		organizationName: () => 'Bodega'
	});

function sections(
	upload: (file: File) => Promise<string | undefined> = () =>
		Promise.resolve('https://n.example/api/v1/productos/imagen/o/nuevo.png')
) {
	const calls = {
		printer: printer(),
		uploadLogo: vi.fn(upload),
		deleteLogo: vi.fn((_: string) => Promise.resolve())
	};
	return { calls, printing: new PrintingSettingsState(calls) };
}

const png = (name = 'logo.png', type = 'image/png') => new File(['x'], name, { type });

beforeEach(() => {
	vi.spyOn(toast, 'success');
	vi.spyOn(toast, 'error');
});
afterEach(() => {
	vi.restoreAllMocks();
	localStorage.clear();
});

describe('the ticket logo', () => {
	it('replaces the previous logo and switches the logo on', async () => {
		localStorage.setItem(
			STORAGE_KEYS.printerLogoUrl,
			'https://n.example/api/v1/productos/imagen/o/viejo.png'
		);
		const { calls, printing } = sections();
		await printing.uploadLogo(png());
		expect(printing.agent.logoUrl).toMatch(/nuevo\.png$/);
		expect(printing.agent.logoEnabled).toBe(true);
		expect(calls.deleteLogo).toHaveBeenCalledWith(
			'https://n.example/api/v1/productos/imagen/o/viejo.png'
		);
		expect(toast.success).toHaveBeenCalledWith('Logo subido correctamente');
		expect(printing.uploadingLogo).toBe(false);
	});

	it.each([
		[
			'a file of another kind',
			png('logo.gif', 'image/gif'),
			'El logo debe ser una imagen PNG, JPEG o WebP',
			0
		],
		['a refused upload', png(), 'Archivo demasiado grande', 1]
	])('keeps the stored logo after %s', async (_, file, message, uploads) => {
		const { calls, printing } = sections(() =>
			Promise.reject(new Error('Archivo demasiado grande'))
		);
		await printing.uploadLogo(file);
		expect(calls.uploadLogo).toHaveBeenCalledTimes(uploads);
		expect(printing.agent.logoUrl).toBe('');
		expect(vi.mocked(toast.error).mock.calls[0]?.[0]).toBe(message);
	});

	it('removing it forgets the address and deletes the file', async () => {
		localStorage.setItem(STORAGE_KEYS.printerLogoUrl, 'https://n.example/a.png');
		localStorage.setItem(STORAGE_KEYS.printerLogoEnabled, 'true');
		const { calls, printing } = sections();
		await printing.removeLogo();
		printing.keep();
		expect(calls.deleteLogo).toHaveBeenCalledWith('https://n.example/a.png');
		expect(localStorage.getItem(STORAGE_KEYS.printerLogoUrl)).toBe('');
		expect(localStorage.getItem(STORAGE_KEYS.printerLogoEnabled)).toBe('false');
	});
});

describe('the Bluetooth section', () => {
	it('saves a preset as it is read back', () => {
		const { printing } = sections();
		printing.applyPreset(PRINTER_PRESETS.find((p) => p.nombre.includes('80mm'))!);
		expect(printing.btConfig.ancho_caracteres).toBe(48);
		expect(printing.btConfig.chunk_size).toBe(64);
		expect(sections().printing.btConfig).toEqual(printing.btConfig);
		expect(toast.success).toHaveBeenCalledWith('Preset aplicado');
	});

	it('refuses a width out of range and shows the stored one again', () => {
		const { printing } = sections();
		printing.changeBluetooth('ancho_caracteres', 10);
		expect(toast.error).toHaveBeenCalledOnce();
		expect(printing.btConfig.ancho_caracteres).toBe(30);
	});

	it('a test print without Bluetooth says why', async () => {
		const { printing } = sections();
		await printing.testPrint();
		expect(vi.mocked(toast.error).mock.calls[0]?.[0]).toMatch(
			/^Este dispositivo o navegador no soporta/
		);
		expect(printing.testing).toBe(false);
	});

	it.each([
		[
			{
				userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)',
				platform: 'iPhone',
				maxTouchPoints: 5
			},
			true
		],
		[{ userAgent: 'Mozilla/5.0 (Macintosh)', platform: 'MacIntel', maxTouchPoints: 5 }, true],
		[{ userAgent: 'Mozilla/5.0 (Macintosh)', platform: 'MacIntel', maxTouchPoints: 0 }, false],
		[{ userAgent: 'Mozilla/5.0 (Linux; Android 14)', platform: 'Linux', maxTouchPoints: 5 }, false]
	])('an Apple phone or tablet: %j → %s', (nav, apple) => {
		expect(isAppleMobile(nav)).toBe(apple);
	});
});
