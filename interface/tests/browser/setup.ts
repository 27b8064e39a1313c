// Every browser test fails on a page error or console.error that it did not allow.
import { afterEach } from 'vitest';
import { expectNoUnexpectedPageErrors } from './harness';

afterEach(expectNoUnexpectedPageErrors);
