#pragma once

#include "edoc_manager/windows/RelatoriosCompanheirosNota.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"

#include <QDate>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::reports {
class Report;
}
namespace korva::edoc_manager {
class ConsoleEdocBase;
}

namespace korva::fiscal_services {

class BoletosGerenciador;

// The companion reports a manager window keeps, so that each loads the company logo once per window.
struct RelatoriosDocumentosConsole
{
    korva::edoc_manager::RelatorioVoucher ppVoucher;
    korva::edoc_manager::RelatorioCanhotosPendentes ppRelatorio;
    korva::edoc_manager::RelatorioValePallet ValePallet;
};

// What a manager window lends the documents button; the two modes differ only in what is set here.
struct ContextoDocumentos
{
    korva::edoc_manager::ConsoleEdocBase *console = nullptr;
    BoletosGerenciador *boletos = nullptr;
    korva::db::Connection *conexao = nullptr;
    RelatoriosDocumentosConsole *relatorios = nullptr;
    // The mode's rule for the controls while the action runs (false) and after it (true).
    std::function<void(bool habilitar)> habilitaControles;
    // The CT-e, trip or MDF-e page is in front: the transport documents of the selected CT-e instead.
    bool abaTransporte = false;
    RelatoriosGerenciador relatoriosTransporte;
    // After the transport documents: the entry invoices of the freight letters just handled.
    std::function<void()> notaEntradaCartaFrete;
    // Return invoices (ORIGEM "DE") take part only when their company gives them boletos, and the boleto dialog
    // then treats them as returns.
    bool devolucoesComBoleto = false;
    // Called with the documents query open on its first row, before the trade bills (the native console picks
    // the duplicate list its customer routines read).
    std::function<void(korva::dataset::Query &financeiros)> escolheListaDuplicatas;
    // A report shown on screen; the report preview over the console when not set.
    std::function<void(korva::reports::Report &relatorio)> mostraRelatorio;
    // The day the pending stubs are counted to; the database server's date when not set.
    std::function<QDate()> hoje;
};

// What "Documentos" does for the boleto account kind of the selection: the documents flow ("SM"), the boleto
// web-service step alone ("PM", "PA" or "PG"), or nothing (any other kind).
enum class FluxoDocumentos { Documentos, ServicoBoletos, Nenhum };
FluxoDocumentos fluxoDocumentos(const QString &tipoRemessa);

// The documents button ("Documentos") of both managers. By the boleto account kind: "PM", "PA" or "PG" run the
// boleto web-service step alone; any other kind but "SM" does nothing. "SM", with the controls off meanwhile: on
// the transport pages the document-printing window of the selected CT-e (key list 16) and then the freight
// letters' entry invoices; otherwise, for the selected invoices (key list 7), the trade bills of those charged
// by duplicate (key list 8) by the configuration "imprime_duplicata", then the authorisation check, the boletos
// of the others (key list 9), the return voucher of the last selected invoice, and, after key lists 7 to 9 are
// emptied and the boleto dialog closed, the pending delivery stubs and the pallet voucher, whose errors are
// swallowed. An unlisted layout stops the action after its warning; a missing customer routine only shows the
// error dialog. Whatever happens, key lists 7 to 9 are emptied, the boleto dialog is closed and the controls come
// back.
void executaDocumentos(ContextoDocumentos &contexto);

// The certificates button: the authorisation check of the selection, then the certificate and transit-guide
// window, modally, once for each selected invoice in selection order.
void executaCertificados(korva::edoc_manager::ConsoleEdocBase &console, korva::db::Connection &c);

} // namespace korva::fiscal_services
