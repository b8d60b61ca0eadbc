// Moduł koszyka: składnia ES2023.
import { formatuj } from './format.js';
export const STAWKA_VAT = 0.23;

/**
 * Koszyk z polami prywatnymi.
 */
export default class Koszyk extends EventTarget {
  #pozycje = new Map();
  static #licznik = 0n;
  static domyslny = null;

  constructor(nazwa = 'domyślny') {
    super();
    this.nazwa = nazwa;
    Koszyk.#licznik += 1n;
  }

  get liczba() { return this.#pozycje.size; }

  async dodaj(produkt, ilosc = 1) {
    const obecna = this.#pozycje.get(produkt.id)?.ilosc ?? 0;
    this.#pozycje.set(produkt.id, { ...produkt, ilosc: obecna + ilosc });
    await Promise.resolve();
    return #pozycje in this;
  }

  *[Symbol.iterator]() {
    yield* this.#pozycje.values();
  }
}

const liczby = [1_000_000, 0xFF_FF, 0o755, 0b1010, 1.5e-3, .5, 9007199254740993n, 0x1Fn];
const polowa = liczby.length / 2 / 1;
const wzorzec = /^[a-z\/]+\/*(?:\d{2,})$/giu;
const podzial = (a, b) => a / b;
let x = 10, y = 2, g = 3;
x /= y; x = x / y / g;
const test = /=>/.test('=>') ? /[/*]/ : /\//;
if (/^\s*$/.test(polowa)) console.log(`pusty`);
const wynik = (x) / 2 + [x][0] / 2 + polowa++ / 2;

const tekst = 'it\'s "quoted" \\ end';
const drugi = "powiedział \"tak\" i 'nie'";
const dlugi = 'pierwsza \
druga';
const unicode = '\u{1F600} \x41 zażółć';

const html = `
  <ul class="koszyk">
    ${[...liczby].map((n) => `
      <li data-n="${n}">${n > 1 ? `dużo: ${n}` : 'mało'} 'apostrof'</li>
    `).join('')}
  </ul>
  \` nie koniec \${nie podstawienie}
`;
const tag = String.raw`C:\temp\${x}`;
const obiekt = { a: 1, 'b-c': 2, [`k${x}`]: 3, default: 4, new: 5 };
const { a, ...reszta } = obiekt;

label: for (const [klucz, wartosc] of Object.entries(obiekt)) {
  switch (typeof wartosc) {
    case 'number': continue label;
    default: break label;
  }
}

try {
  throw new Error('błąd /* nie komentarz */');
} catch {
  void 0;
} finally {
  x &&= y; x ||= g; x ??= 1; x **= 2; x >>>= 1; x <<= 1; x >>= 1;
}
const porownanie = x === y || x !== g || x >= 1 && x <= 2 || x >>> 1 > 0;
/* Komentarz blokowy
   przez linie z 'apostrofem' i /regexem/ */
export async function* generator() { yield await polowa; }
