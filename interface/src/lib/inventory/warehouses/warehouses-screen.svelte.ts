import { almacenesApi, errorMessage, type Almacen } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { readWarehouseList, type WarehouseList } from './warehouse-list';

/** The calls the screen makes; tests hand in a fake. */
export type WarehouseCalls = Pick<typeof almacenesApi, 'list' | 'remove'>;

/** The warehouse screen: the list as last read, and the deletion that changes it. */
export class WarehousesScreenState {
	warehouses = $state<Almacen[]>([]);
	error = $state<string | null>(null);
	fromCache = $state(false);
	deleting = $state(false);

	#calls: WarehouseCalls;
	#signedOut: () => void;

	constructor(list: WarehouseList, signedOut: () => void, calls: WarehouseCalls = almacenesApi) {
		this.#adopt(list);
		this.#signedOut = signedOut;
		this.#calls = calls;
	}

	async reload(): Promise<void> {
		const list = await readWarehouseList(this.#calls);
		if (list === 'signed-out') this.#signedOut();
		else this.#adopt(list);
	}

	async remove(warehouse: Almacen): Promise<void> {
		this.deleting = true;
		try {
			await this.#calls.remove(warehouse._id);
			toast.success(`Almacén "${warehouse.nombre}" eliminado`);
		} catch (error) {
			toast.error(errorMessage(error, 'Error al eliminar'));
			return;
		} finally {
			this.deleting = false;
		}
		await this.reload();
	}

	#adopt(list: WarehouseList): void {
		this.warehouses = list.warehouses;
		this.error = list.error;
		this.fromCache = list.fromCache;
	}
}
