// The payment-state dialog: paid now, credit (one later payment) or installments.
import type { EstadoVenta } from '$lib/core/api';
import type { CustomerFields } from '../new-sale/sale-draft';
import { CASHEA } from './method-rules';

export interface PaymentStateOption {
	estado: EstadoVenta;
	/** The key that chooses it while the focus is not in a field. */
	key: '1' | '2' | '3';
	title: string;
	description: string;
	disabled: boolean;
}

export interface StateSettings {
	ventas_fiadas: boolean;
	ventas_en_cuotas: boolean;
}

/** The dialog is shown only when a sale may be taken on credit or in installments. */
export const asksPaymentState = (s: StateSettings): boolean =>
	s.ventas_fiadas || s.ventas_en_cuotas;

export function paymentStateOptions(s: StateSettings, metodo: string): PaymentStateOption[] {
	const cashea = metodo === CASHEA;
	const options: PaymentStateOption[] = [
		{
			estado: 'activa',
			key: '1',
			title: 'Cliente ya pagó',
			description: 'La venta se registra como completada',
			disabled: false
		}
	];
	if (s.ventas_fiadas) {
		options.push({
			estado: 'pendiente',
			key: '2',
			title: 'Pago pendiente (Fiada)',
			description: cashea
				? 'No aplica con Cashea — el comercio cobra al instante'
				: 'El cliente pagará después (un solo pago)',
			disabled: cashea
		});
	}
	if (s.ventas_en_cuotas) {
		options.push({
			estado: 'en_cuotas',
			key: '3',
			title: 'Pago en cuotas',
			description: cashea ? 'No aplica con Cashea' : 'Inicial + cuotas acordadas con el cliente',
			disabled: cashea
		});
	}
	return options;
}

/** Credit and installment sales name their customer. */
export const customerComplete = (c: CustomerFields): boolean =>
	c.cedula.trim() !== '' && c.nombre.trim() !== '' && c.telefono.trim() !== '';

export function customerNote(estado: EstadoVenta): string | null {
	switch (estado) {
		case 'pendiente':
			return 'Las ventas fiadas requieren cédula, nombre y teléfono del cliente. El correo es opcional.';
		case 'en_cuotas':
			return 'Las ventas en cuotas requieren cédula, nombre y teléfono del cliente.';
		case 'activa':
			return null;
	}
}
