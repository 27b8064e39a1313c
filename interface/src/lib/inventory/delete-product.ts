import { errorMessage, productosApi, type Producto } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { productId } from './product-record';

/** Deletes one product and says so; resolves to the failure's text, or null when it is gone. */
export async function deleteProduct(
	product: Producto,
	remove: typeof productosApi.remove = productosApi.remove
): Promise<string | null> {
	try {
		await remove(productId(product));
		toast.success(`"${product.nombre}" eliminado`);
		return null;
	} catch (error) {
		return errorMessage(error, 'Error al eliminar');
	}
}
