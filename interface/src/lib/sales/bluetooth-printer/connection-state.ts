// The printer connection's state, told to whoever shows it.

export type EstadoConexion = 'desconectado' | 'conectando' | 'conectado' | 'error';

export const ESTADO_CONEXION_TEXTO: Record<EstadoConexion, string> = {
	desconectado: 'DESCONECTADA',
	conectando: 'CONECTANDO…',
	conectado: 'CONECTADA',
	error: 'ERROR'
};

export type EstadoListener = (estado: EstadoConexion) => void;

export class ConnectionState {
	#estado: EstadoConexion = 'desconectado';
	#listeners = new Set<EstadoListener>();

	get estado(): EstadoConexion {
		return this.#estado;
	}

	set(estado: EstadoConexion): void {
		if (estado === this.#estado) return;
		this.#estado = estado;
		for (const listener of [...this.#listeners]) listener(estado);
	}

	/** Tells `listener` the current state now and every change after; returns the unsubscribe. */
	subscribe(listener: EstadoListener): () => void {
		this.#listeners.add(listener);
		listener(this.#estado);
		return () => this.#listeners.delete(listener);
	}
}
