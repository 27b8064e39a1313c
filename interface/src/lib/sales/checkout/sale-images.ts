// Pictures attached to a sale: at most two, each uploaded as it is added.

export const MAX_SALE_IMAGES = 2;
export const TOO_MANY_IMAGES = 'Máximo 2 imágenes por venta';
export const IMAGE_UPLOAD_FAILED = 'Error al subir imagen';

/** The chosen files that still fit beside those attached, in the order chosen. */
export const imagesThatFit = (files: readonly File[], attached: number): File[] =>
	files.slice(0, Math.max(0, MAX_SALE_IMAGES - attached));
