'use strict';
// Skrypt strony: walidacja formularza.
function sprawdz(formularz) {
  var pola = formularz.elements, i, bledy = 0;
  for (i = 0; i < pola.length; i++) {
    var wartosc = pola[i].value.replace(/^\s+|\s+$/g, '');
    if (pola[i].type == 'email' && !/^[^@\s]+@[^@\s]+\.[a-z]{2,}$/i.test(wartosc)) {
      bledy++;
    } else if (wartosc.length / 2 > 10) {
      document.title = "Za długie: " + wartosc;
    }
  }
  return bledy === 0;
}
var proporcja = window.innerWidth / window.innerHeight / 2;
var sciezka = location.pathname.split('/').pop();
document.addEventListener('DOMContentLoaded', function () {
  var el = document.querySelector('#formularz');
  el.onsubmit = function (e) { return sprawdz(this) || e.preventDefault(); };
});
<!-- skrypt ukryty przed starymi przeglądarkami
var ukryty = 1 <!-- też komentarz
x = ukryty-->0;
// -->
