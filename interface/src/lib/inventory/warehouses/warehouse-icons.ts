// The line drawing of each warehouse icon key.
import type { LucideIcon } from '@lucide/svelte';
import Archive from '@lucide/svelte/icons/archive';
import FlaskConical from '@lucide/svelte/icons/flask-conical';
import Layers from '@lucide/svelte/icons/layers';
import LayoutGrid from '@lucide/svelte/icons/layout-grid';
import MapPin from '@lucide/svelte/icons/map-pin';
import Shield from '@lucide/svelte/icons/shield';
import Snowflake from '@lucide/svelte/icons/snowflake';
import Star from '@lucide/svelte/icons/star';
import Store from '@lucide/svelte/icons/store';
import Truck from '@lucide/svelte/icons/truck';
import Zap from '@lucide/svelte/icons/zap';
import { iconKeyOf, type WarehouseIconKey } from './appearance';

const DRAWINGS: Record<WarehouseIconKey, LucideIcon> = {
	store: Store,
	archive: Archive,
	layers: Layers,
	grid: LayoutGrid,
	truck: Truck,
	snowflake: Snowflake,
	flask: FlaskConical,
	star: Star,
	'map-pin': MapPin,
	zap: Zap,
	shield: Shield
};

export const iconDrawing = (icon: string | null | undefined) => DRAWINGS[iconKeyOf(icon)];
