// The point of sale's customer, payment and registration.
export { CheckoutState, type CheckoutSale } from './checkout.svelte';
export { default as CustomerPanel } from './screens/CustomerPanel.svelte';
export { default as RegisterButton } from './screens/RegisterButton.svelte';
