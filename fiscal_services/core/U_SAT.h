#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/Tx2NFCe.h"
#include "platform/core/Errors.h"

#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The CF-e SAT client: a point-of-sale coupon (KORVA_PDV.CUPOM) sent as TX2 text to the local SAT fiscal
// manager of its point of sale, which speaks the document-manager server's "/ManagerAPIWeb/nfce/" paths and
// answers delimiter-separated lines; consulted, cancelled and printed there, the outcome written back into the
// coupon row. The consoles create one TSAT per operation on the point-of-sale connection; every statement runs
// on it and the caller owns any transaction around them.
//
// The SAT link's login (group, user, password of the cookie) is the company's point-of-sale parameters
// (SAT_GRUPO, SAT_USUARIO, SAT_SENHA), with the company's CNPJ; nothing of it is built in.

// Which query of the coupon a TSAT reads (both on the point-of-sale connection here).
enum class TTipoConexaoSat { tcBDE, tcDBE };

// The SAT does not know the coupon.
class TRegistroNaoEncontrado : public core::Exception
{
public:
    using core::Exception::Exception;
};

// The character map, the percent-encoding of the requests and the tag writer of the TX2 text.
class TF_SAT
{
public:
    // Accented vowels and "ç" to their bare letters, "º" and "ª" to "."; every other character unchanged.
    static QString ReplaceCaracteres(const QString &value);
    // A form body or a query value as a whole: ASCII letters, digits and ! $ ' ( ) * - . @ _ unchanged, a blank
    // "+", every other character "%XX" (upper-case hex) per byte of its UTF-8 form.
    static QByteArray CodificaTexto(const QString &texto);
    // One "NAME=value" line per column of the row, up to the column FIM: a null column writes nothing, any other
    // its value mapped, on one line and trimmed.
    static void GerarTags(QStringList &arquivo, const korva::edoc_manager::LinhaConsulta &Q_Tags);
};

class TSAT
{
public:
    // The coupon's SAT: its point of sale, parameters and customer read and checked (an incomplete set raises
    // the clerk's message).
    TSAT(korva::db::Connection &pdv, double id_cupom, TTipoConexaoSat tipoConexao);
    // Printing only: the point of sale's SAT address, printer, series and print form.
    TSAT(korva::db::Connection &pdv, double sequencialPDV);

    edoc::TRetornoManager enviarCFESat(bool vExisteCST900, korva::edoc_manager::TNFCe &rCFe, const QString &formaImpressao,
                                       const QString &nomeImpressora);
    // The TX2 text into rCFe.NFCe; the printer line from the caller's print form and printer.
    void GerarTX2Sat(korva::edoc_manager::TNFCe &rCFe, const QString &formaImpressao, const QString &nomeImpressora);
    // Raises TRegistroNaoEncontrado when the SAT does not know the coupon. `inicial` the caller's record.
    edoc::TRetornoManager ConsultarCFeSAT(const edoc::TRetornoManager &inicial = {});
    edoc::TRetornoManager CancelarCFESAT(const QString &Chave_Acesso, const QString &justificativa);
    QString ImprimirCFE(const QString &chaveAcesso);

    QString descricao() const { return FDescricao; }
    QString chave() const { return FChave; }
    QString numeroCupom() const { return FNumeroCupom; }
    QString protocolo() const { return FProtocolo; }
    QString delimitador() const { return FDelimitador; }
    QString Stat() const { return FStat; }
    QString NomeImpressora() const { return FNomeImpressora; }
    QString Serie() const { return FSerie; }

    korva::edoc_manager::ClienteManager &cliente() { return m_cliente; }
    // The workstation's temporary folder (trailing separator) the PDFs go to; `imprimir` prints one (CUPS
    // unless replaced).
    QString pasta;
    std::function<void(const QString &arquivo)> imprimir;

private:
    void configuraCliente(double codigoEmpresa, const QString &cnpj);
    void AtualizarCupom(const QString &situacao);
    void GravarTX2Cupom(const QString &tx2);
    QString LerRetornoEnvioSAT(const QString &resposta);
    QString LerRetornoCancelamentoSAT(const QString &resposta);
    void LerRetornoConsultaSAT(const QString &resposta);
    void VerificarExcecaoSAT(const QString &resposta) const;
    void verificaDelimitador(const QString &resposta) const;
    QString restoDesde(const QString &resposta, int campos) const;

    korva::db::Connection &m_pdv;
    korva::edoc_manager::ClienteManager m_cliente;
    double m_idCupom = 0;
    QString FPortaSat, FIpSat, FSerie, FIdCupom, FDelimitador, FNomeImpressora, FFormaImpressao, FNumeroCupom;
    double FSequencialPDV = 0;
    QString FProtocolo, FChave, FStat, FDescricao, FNumeroCupomConsulta, FDataEmissao, FHoraEmissao;
};

} // namespace korva::fiscal_services
