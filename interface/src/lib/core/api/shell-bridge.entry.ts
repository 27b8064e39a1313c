// Bundled on its own and loaded by the page shell as a blocking script, so fetch is
// wrapped before SvelteKit or any screen can keep a reference to the unwrapped one.
import { installDesktopFetchBridge } from './fetch-bridge';

installDesktopFetchBridge();
