#pragma once

#include <QString>

namespace korva::entry_invoice {

// The entry-invoice record: the statement of the list window's record query.
//
// N.* of KORVA_MAT.NOTA_ENTRADA with the read-only columns the windows show and the rules read, and the
// row conditions: key above 0; the company of :CODIGO_EMPRESA (all permitted companies when 0); origins
// M, D, R and A; no customer return; the situations admitted by :ABERTA ... :FECHADA ("S"); categories
// the user may use; the one key of :SEQUENCIAL_NOTA_ENTRADA when it is not NULL. Then the marker
// "/*FILTRO*/" where the list's search adds its conditions, and the optional blocks CHAVE (key equal to
// :CHAVE) and DATA (entry date between :DATA_INICIAL and :DATA_FINAL unless :ELIMINAR_FILTRO_DATA is
// 1), written for AlternaBlocosSQL: DATA on and CHAVE off as given here.
QString SQLNotaEntrada();

} // namespace korva::entry_invoice
