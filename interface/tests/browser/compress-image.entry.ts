// What the image tests put into a blank Chromium page.
export { compressImageForUpload } from '../../src/lib/core/api/compress-image';
export { productosApi } from '../../src/lib/core/api/groups/productos.api';
export { comprasApi } from '../../src/lib/core/api/groups/compras.api';
export { setApiBase } from '../../src/lib/core/api/config';
