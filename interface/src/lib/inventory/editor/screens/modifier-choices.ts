/** A product offered as "Producto asociado" of a modifier option. */
export interface ProductChoice {
	_id: string;
	nombre: string;
}
