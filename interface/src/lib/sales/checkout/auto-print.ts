// Printing after a registered sale: the print agent's ticket and the Bluetooth receipt, each
// when this device asks for it. A sale never waits for a printer, and a printer's failure never
// reaches the person selling.
import { organizationApi, printAgentApi, type OrganizationRecord, type Venta } from '$lib/core/api';
import { session } from '$lib/core/session';
import { readItem, STORAGE_KEYS } from '$lib/core/storage';
import { bluetoothPrinter } from '$lib/sales/bluetooth-printer';
import { agentTicket, readAgentSettings, type TicketOrganization } from '$lib/sales/receipts';

export interface PrintCalls {
	/** True once the agent answers, within `patienceMs`. */
	waitReady: (printer: string, patienceMs: number) => Promise<boolean>;
	printTicket: (ticket: unknown) => Promise<unknown>;
	printBluetooth: (venta: Venta, negocio?: string) => Promise<void>;
	organization: () => Promise<TicketOrganization | null>;
}

// The business data changes rarely: read once a page, and again after a failure.
let organization: Promise<TicketOrganization | null> | null = null;

function loadOrganization(): Promise<TicketOrganization | null> {
	organization ??= organizationApi
		.get()
		.then((answer) => {
			const data = answer.data as { organization?: OrganizationRecord } | null;
			return data?.organization ?? null;
		})
		.catch(() => {
			organization = null;
			return session.organization ? { name: session.organization.name } : null;
		});
	return organization;
}

// The agent may be starting with the computer: the first sale waits for it. Once it failed to
// answer for that long, later sales ask once, so a computer without the agent is not probed
// every second after each sale.
const STARTING_AGENT_MS = 20_000;
let agentAbsent = false;

const PRINTERS: PrintCalls = {
	waitReady: (printer, patienceMs) => printAgentApi.waitReady(patienceMs, 1_000, printer),
	printTicket: (ticket) => printAgentApi.printTicket(ticket),
	printBluetooth: (venta, negocio) => bluetoothPrinter.printSaleReceipt(venta, negocio),
	organization: loadOrganization
};

async function throughAgent(venta: Venta, calls: PrintCalls): Promise<void> {
	const settings = readAgentSettings();
	if (!settings.autoPrint) return;
	const patience = agentAbsent ? 0 : STARTING_AGENT_MS;
	const [org, ready] = await Promise.all([
		calls.organization(),
		calls.waitReady(settings.printerName, patience)
	]);
	agentAbsent = !ready;
	if (ready) await calls.printTicket(agentTicket(venta, settings, org, 'venta'));
}

async function throughBluetooth(venta: Venta, calls: PrintCalls): Promise<void> {
	if (readItem(STORAGE_KEYS.btAutoPrint) !== 'true') return;
	const org = await calls.organization();
	await calls.printBluetooth(venta, org?.name ?? undefined);
}

/** Starts both prints of `venta` (the service's record) and returns at once. */
export function printAfterSale(venta: Venta, calls: PrintCalls = PRINTERS): Promise<void> {
	const ignore = () => undefined;
	return Promise.all([
		throughAgent(venta, calls).catch(ignore),
		throughBluetooth(venta, calls).catch(ignore)
	]).then(ignore);
}
