/** A record whose members belong to the screen that sends or shows it. */
export type Payload = Record<string, unknown>;

/** A 24-hex-character record id, or another key the service places in a path. */
export type Id = string;

/** List metadata of paged answers. */
export interface PageMeta {
	page: number;
	per_page: number;
	total: number;
	pages: number;
}
