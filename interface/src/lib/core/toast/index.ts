export { toast, ToastQueue, type Toast, type ToastOptions, type ToastType } from './toast.svelte';
export { default as Toaster } from './Toaster.svelte';
