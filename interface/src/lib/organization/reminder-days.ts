/** "15, treinta, 30" → [15, 30]: the parts that are whole numbers, in their order. */
export function parseReminderDays(text: string): number[] {
	return text
		.split(',')
		.map((part) => part.trim())
		.filter((part) => /^\d+$/.test(part))
		.map(Number);
}

export const reminderDaysText = (days: readonly number[] | undefined) => (days ?? []).join(', ');
