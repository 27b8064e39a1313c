// The ticket the local print agent lays out and prints (body of POST /print/ticket).
import type { Venta } from '$lib/core/api';
import type { AgentSettings } from './agent-settings';
import {
	amount,
	chargedBs,
	fiscalAmounts,
	itemName,
	itemQuantity,
	pendingUsd,
	rateOf,
	totalUsd,
	type TicketSource
} from './venta-readers';

/** The business data printed on the ticket (members as the organization record names them). */
export interface TicketOrganization {
	name?: string | null;
	rif?: string | null;
	telefono_oficial?: string | null;
	direccion_fiscal?: string | null;
}

export interface AgentTicket {
	negocio: {
		nombre: string;
		rif?: string;
		telefono?: string;
		direccion?: string;
		mostrar_membrete: boolean;
		encabezado_extra?: string;
		pie: string;
		logo_url?: string;
	};
	venta: {
		numero_venta: number | null;
		fecha: string;
		estado: Venta['estado'];
		metodo_pago: string;
		cajero: string;
		cliente_nombre: string;
		items: { nombre: string; cantidad: number; precio: number; subtotal: number }[];
		subtotal_usd: number;
		base_imponible_usd: number;
		exento_usd: number;
		iva_usd: number;
		total_usd: number;
		total_bs: number | null;
		tasa: number;
		/** What is still owed on a credit or installment sale. */
		monto_pendiente_usd?: number;
	};
	printer: { name: string; columns: AgentSettings['columns']; copies: AgentSettings['copies'] };
}

const DEFAULT_BUSINESS = 'Mi Negocio';

// The agent fetches the logo itself: only a web address may reach it, never a local file.
function webAddress(text: string): string | undefined {
	try {
		const url = new URL(text.trim());
		return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : undefined;
	} catch {
		return undefined;
	}
}

type Letterhead = Pick<AgentTicket['negocio'], 'rif' | 'telefono' | 'direccion'>;

function letterhead(organization: TicketOrganization | null): Letterhead {
	const rif = organization?.rif?.trim();
	const telefono = organization?.telefono_oficial?.trim();
	const direccion = organization?.direccion_fiscal?.trim();
	return {
		...(rif ? { rif } : {}),
		...(telefono ? { telefono } : {}),
		...(direccion ? { direccion } : {})
	};
}

export function agentTicket(
	venta: Venta,
	settings: AgentSettings,
	organization: TicketOrganization | null,
	source: TicketSource
): AgentTicket {
	const fiscal = fiscalAmounts(venta);
	const encabezado = settings.encabezado.trim();
	const logo = settings.logoEnabled ? webAddress(settings.logoUrl) : undefined;
	const pending = pendingUsd(venta);
	return {
		negocio: {
			nombre: organization?.name?.trim() || DEFAULT_BUSINESS,
			...(settings.membrete ? letterhead(organization) : {}),
			mostrar_membrete: settings.membrete,
			...(encabezado ? { encabezado_extra: encabezado } : {}),
			pie: settings.pie,
			...(logo ? { logo_url: logo } : {})
		},
		venta: {
			numero_venta: venta.numero_venta ?? null,
			fecha: venta.fecha,
			estado: venta.estado,
			metodo_pago: venta.metodo_pago ?? '',
			cajero: venta.usuario_creador?.full_name?.trim() ?? '',
			cliente_nombre: venta.cliente?.nombre?.trim() ?? '',
			items: (venta.items ?? []).map((line) => ({
				nombre: itemName(line, source),
				cantidad: itemQuantity(line),
				precio: amount(line.precio_unitario) ?? 0,
				subtotal: amount(line.subtotal) ?? 0
			})),
			subtotal_usd: fiscal.subtotal_usd,
			base_imponible_usd: fiscal.base_imponible_usd,
			exento_usd: fiscal.exento_usd,
			iva_usd: fiscal.iva_usd,
			total_usd: totalUsd(venta),
			total_bs: chargedBs(venta),
			tasa: rateOf(venta),
			...(pending === undefined ? {} : { monto_pendiente_usd: pending })
		},
		printer: { name: settings.printerName, columns: settings.columns, copies: settings.copies }
	};
}
