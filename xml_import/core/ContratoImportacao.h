#pragma once

#include "xml_import/core/PesquisasImportacao.h"

#include <QString>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::xml_import {

// The expense contract and instalment an import ties the new invoice to (the "Contrato Despesas" box of
// the import window): what its edits and labels show and the chosen instalment's title.
struct ContratoImportacao
{
    QString contrato;     // the contract number as typed
    QString descricao;    // the contract's description
    QString parcela;      // the instalment number
    QString valor;        // the instalment's value, ",0.00"
    QString vencimento;   // the instalment's due date, dd/mm/yyyy (the user may change it)
    QString numeroTitulo; // the chosen instalment's title number
    double sequencialTitulo = 0; // the chosen instalment's payable title

    // The contract number typed (0 when it is not a number).
    double numeroContrato() const;
    // Contract, description, instalment, value and due date emptied.
    void limpa();
    // Everything the box holds emptied, the chosen title too (a category confirmed again).
    void limpaTudo();
};

// The supplier's contracts with a pending value: "Contrato", "Descrição", "Tipo", "Descrição Tipo" and
// "Valor Pendente", searched by the contract.
Pesquisa pesquisaContratos(double fornecedor);
// The open titles of the contract no other invoice holds: "Sequencial", "Número Título", "Data Vencimento"
// and "Valor", latest due date first, searched by the title number.
Pesquisa pesquisaParcelasContrato(double contrato);

// The contract's edit left: its description among the contracts (of any supplier) with a pending value.
// A number of 0 or less empties the box without a message; without the document's supplier the box is
// emptied too and the warning is returned.
std::optional<QString> saiContrato(db::Connection &c, ContratoImportacao &k, double fornecedor);
// The instalment's edit left: the due date, title number and value of the contract's open title of that
// number (the earliest due date first); an unknown number changes nothing. Without a contract the title
// number and value are emptied and the warning is returned. True in `achou` when a title was read.
std::optional<QString> saiParcela(db::Connection &c, ContratoImportacao &k, bool *achou = nullptr);
// The title chosen in the instalment look-up: its key and number (read again; empty when the title is
// gone), then the instalment's exit.
std::optional<QString> escolheParcela(db::Connection &c, ContratoImportacao &k, double sequencialTitulo, bool *achou = nullptr);

} // namespace korva::xml_import
