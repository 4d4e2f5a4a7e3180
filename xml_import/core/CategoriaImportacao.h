#pragma once

#include "entry_invoice/core/ComandosNota.h"

#include "xml_import/core/PesquisasImportacao.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korva::xml_import {

class ImportacaoXml;

// The entry category's flags as the import reads them (nulls as 0).
struct CategoriaEntrada
{
    QString descricao;
    int utilizaQuantidadeCaixa = 0, realizarApontamentoRetRem = 0, servicos = 0, idModalidadeTransporte = 0,
        permiteTransporteInterestadual = 0, devolucao = 0, notaComplemento = 0, solicitarBoletim = 0, contratoDespesa = 0,
        exigeOrdemCompraAnimais = 0, frete = 0, creditaIcms = 0, creditaIpi = 0;
};

// Loads the category typed in the window (its key as text) into the model: its flags, SeqCategoriaEntrada
// and, with a category that asks for none of the side panels, the purchase-order panel for an NF-e. A
// value of 0 or less changes nothing but the remittance flag; a category that does not exist raises
// "Categoria de entrada não cadastrada". Returns the flags read (nothing for 0 or less).
std::optional<CategoriaEntrada> carregaCategoria(ImportacaoXml &modelo, const QString &texto);

// The category look-up ("b_Pesquisa", F3 in the edit): every category, "Código" and "Descrição", ordered by
// description; the search starts on "Descrição".
Pesquisa pesquisaCategorias();

// The grid's "% Redução" column shows for the current row's supplier ICMS situation (IcmsDe as a number, 0
// when empty) when that situation is taxed (tax type 1) with a reduction type other than 0. No row: false.
bool exibeReducaoIcms(ImportacaoXml &modelo);

// The grid's "Qtde Estoque" and "Qtde Compra" are edited for a return or complementary category.
inline bool quantidadesEditaveis(const CategoriaEntrada &c)
{
    return c.devolucao == 1 || c.notaComplemento == 1;
}

// OBRIGATORIO_ORDEM_COMPRA of the category is 1.
bool categoriaExigeOrdemCompra(double categoria);

// The entry and issue dates (dd/mm/yyyy as typed) against the workstation's date: the message of the first
// check that fails, or nothing.
struct FalhaData
{
    QString mensagem;
    bool naEmissao = false; // the focus goes to the issue date (else the entry date)
};
std::optional<FalhaData> verificaDatas(const QString &entrada, const QString &emissao);
// The same against the date given (the database server's, where the save asks for it).
std::optional<FalhaData> verificaDatas(const QString &entrada, const QString &emissao, const QDate &hoje);

// Whether the material may be stocked in the warehouse (a row of KORVA_MAT.ESTOQUE). Otherwise the warning
// is shown and false returned; during the multi-CT-e batch it is raised instead.
bool validaAlmoxarifadoMaterial(double material, double almoxarifado);

// The plant's CFOP of a row against the scope of the operation (in-state, out-of-state, export); raises
// "<nNF> - O CFOP informado <cfopPara> está inválido para esta operação! ..." when it does not fit.
void validaEscopoCfop(const ImportacaoXml &modelo, const QString &cfopDe, const QString &cfopPara, const QString &categoria);

// Stores the document as received, whole (its text in the encoding it declares), in ARQUIVO_XML of the entry
// invoice, through the save's numbered statements and so inside the save's transaction. A missing invoice is
// an error, never a silent skip.
void gravaArquivoXML(const ImportacaoXml &modelo, double sequencialNotaEntrada, entry_invoice::ComandosNota &comandos);
// The same in a transaction of its own (or the caller's, when one is open).
void gravaArquivoXML(const ImportacaoXml &modelo, double sequencialNotaEntrada);

} // namespace korva::xml_import
