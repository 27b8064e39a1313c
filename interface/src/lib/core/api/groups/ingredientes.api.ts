import { api, type FetchFn } from '../client';
import { buildQuery, type QueryParams } from '../query';

export const ingredientesApi = {
	list: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/food/ingredientes/${buildQuery(params)}`, f)
};
