#pragma once
// The message table of the checked fields, written out here and not taken
// from the program, so that the tests of the texts and the guard tests of the
// windows hold the program's checks against one oracle: one row per field,
// with the empty-field message (Frase) and the wrong-characters message
// (Frase1). Each test lists the rows in the order its command checks them.

namespace varenko::ui::design {

struct FieldMessages {
    const char* control;
    const char* empty;  // Frase
    const char* wrong;  // Frase1
};

#define VARENKO_INPUT_ERROR(quantity)                                                         \
    "Errore di inserimento dati per " quantity                                                \
    ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche " \
    "in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"

inline constexpr FieldMessages ReZl{
    "Text1", "Hai dimenticato di scrivere la parte reale dell'impedenza di carico Re(Zl)",
    VARENKO_INPUT_ERROR("la parte reale dell'impedenza di carico Re(Zl)")};
inline constexpr FieldMessages ImZl{
    "Text2", "Hai dimenticato di scrivere la parte immaginaria dell'impedenza di carico Im(Zl)",
    VARENKO_INPUT_ERROR("la parte immaginaria dell'impedenza di carico Im(Zl)")};
inline constexpr FieldMessages ReZs{
    "Text3", "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)",
    VARENKO_INPUT_ERROR("la parte reale dell'impedenza interna del generatore Re(Zs)")};
inline constexpr FieldMessages ImZs{
    "Text4",
    "Hai dimenticato di scrivere la parte immaginaria dell'impedenza interna del generatore Im(Zs)",
    VARENKO_INPUT_ERROR("la parte immaginaria dell'impedenza interna del generatore Im(Zs)")};
inline constexpr FieldMessages Vs{"Text5",
                                  "Hai dimenticato di scrivere la tensione a vuoto del generatore Vs",
                                  VARENKO_INPUT_ERROR("la tensione a vuoto del generatore Vs")};
inline constexpr FieldMessages l{
    "Text6", "Hai dimenticato di scrivere l/lambda (lunghezza linea/lunghezza d'onda)",
    VARENKO_INPUT_ERROR("l/lambda (lunghezza linea/lunghezza d'onda)")};
inline constexpr FieldMessages Zo{
    "Text8", "Hai dimenticato di scrivere l'impedenza caratteristica della linea in ohm",
    VARENKO_INPUT_ERROR("l'impedenza caratteristica della linea in ohm")};
inline constexpr FieldMessages x{
    "Text7", "Hai dimenticato di scrivere x/lambda (punto generico sulla linea/lunghezza d'onda)",
    VARENKO_INPUT_ERROR("x/lambda (punto generico sulla linea/lunghezza d'onda)")};
inline constexpr FieldMessages N{
    "Text9", "Hai dimenticato di scrivere N (numero di punti di cui sarà costituito il grafico)",
    "Errore di inserimento dati per N (numero di punti di cui sarà costituito il grafico). Puoi "
    "scrivere soltanto numeri interi, anche in forma esponenziale ma con esponente positivo ad es: "
    "1000, 10000, 1e3, 1E+3, 1e4, 1E+4"};

// The calculator's fields: not in the design's table, made in its pattern,
// each naming its field as the window's caption does.
inline constexpr FieldMessages lMetres{
    "Text10", "Hai dimenticato di scrivere la lunghezza fisica della linea l in metri",
    VARENKO_INPUT_ERROR("la lunghezza fisica della linea l in metri")};
inline constexpr FieldMessages kv{
    "Text11", "Hai dimenticato di scrivere il fattore di velocità della linea kv",
    VARENKO_INPUT_ERROR("il fattore di velocità della linea kv")};
inline constexpr FieldMessages f{"Text12", "Hai dimenticato di scrivere la frequenza f in MHz",
                                 VARENKO_INPUT_ERROR("la frequenza f in MHz")};

#undef VARENKO_INPUT_ERROR

}  // namespace varenko::ui::design
