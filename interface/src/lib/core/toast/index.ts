export { toast, ToastQueue, type Toast, type ToastKind, type ToastOptions } from './toast.svelte';
export { default as Toaster } from './Toaster.svelte';
