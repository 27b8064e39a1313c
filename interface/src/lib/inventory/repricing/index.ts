// The inventory exchange-rate screen's re-pricing tools, shown below the rates panel.
export { default as RepricingTools } from './screens/RepricingTools.svelte';
