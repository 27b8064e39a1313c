import { api, type FetchFn } from '../client';
import type { Payload } from '../types/common';

export const pushApi = {
	getVapidKey: (f?: FetchFn) => api.get('/push/vapid-public-key', f),
	/** The subscription in its standard JSON form (`PushSubscription.toJSON()`). */
	subscribe: (subscription: PushSubscriptionJSON, f?: FetchFn) =>
		api.post('/push/subscribe', subscription, f),
	unsubscribe: (endpoint: string, f?: FetchFn) => api.delete('/push/unsubscribe', { endpoint }, f),
	subscriptionStatus: (f?: FetchFn) => api.get('/push/subscription-status', f),
	setAlertInterval: (hours: number, f?: FetchFn) =>
		api.put('/push/alert-interval', { interval_hours: hours }, f),
	getPaymentReminders: (f?: FetchFn) => api.get('/push/payment-reminders', f),
	setPaymentReminders: (body: Payload, f?: FetchFn) => api.put('/push/payment-reminders', body, f)
};
