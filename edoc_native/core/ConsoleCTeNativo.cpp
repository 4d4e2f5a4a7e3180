#include "edoc_native/core/ConsoleCTeNativo.h"

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>


namespace korva::edoc_native {

namespace em = korva::edoc_manager;
using globals::ErroRotina;


std::optional<TFormaEmissao> FormaEmissaoCTe(const QString &nomeModo)
{
    const std::optional<em::ModoEmissaoCTe> m = em::ModoEmissaoCTePorNome(nomeModo);
    if (!m)
        return std::nullopt;
    TFormaEmissao forma;
    forma.codigo = m->codigo;
    forma.descricao = QLatin1String(m->nome);
    return forma;
}

std::optional<QString> ModoOperacaoCTe(const QString &nomeModo)
{
    const std::optional<em::ModoEmissaoCTe> m = em::ModoEmissaoCTePorNome(nomeModo);
    if (!m)
        return std::nullopt;
    return QLatin1String(m->modoOperacao);
}

namespace {

// The status line of one service-status request.
template <typename Pedido>
QString linhaStatus(Pedido pedido)
{
    try {
        const edoc::TRetornoManager r = edoc::LerRetornoStatusServico(pedido());
        return r.situacao == QLatin1String("107") ? QString::fromUtf8("Serviço em operação") : r.descricaoRetorno;
    } catch (const std::exception &) {
        return QString::fromUtf8("Não foi possível verificar o status do serviço");
    }
}

} // namespace

QString consultarStatusServicoNFCe(fiscal::TspdNFCe &nfce)
{
    return linhaStatus([&nfce] { return nfce.StatusDoServico(); });
}

StatusServicoNFe consultarStatusServicoCTe(fiscal::TspdCTe &cte)
{
    const QString modoAnterior = cte.ModoOperacao;
    const auto volta = qScopeGuard([&] { cte.ModoOperacao = modoAnterior; });
    const auto consulta = [&cte](const QString &modo) -> QString {
        cte.ModoOperacao = modo;
        return linhaStatus([&cte] { return cte.StatusDoServico(); });
    };
    StatusServicoNFe status;
    status.sefaz = consulta(QStringLiteral("moNormal"));
    const QString svc = em::ContingenciaSvcCTe(cte.UF);
    if (svc.isEmpty())
        status.scan = QString::fromUtf8("UF não possui servidor de SCAN");
    else
        status.scan = consulta(svc == QLatin1String("SVC-SP") ? QStringLiteral("moSVCSP") : QStringLiteral("moSVCRS"));
    return status;
}

std::vector<CTeSelecionado> LerCTeSelecionados(db::Connection &c, const QList<qint64> &ids)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, %2, C.SITUACAO, COALESCE(C.FECHADO, 0), COALESCE(C.FORMA_EMISSAO, 1) "
                       "FROM KORVA_FIS.CTE C WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 "
                       "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)")
            .arg(em::ChaveSelecao)
            .arg(em::sqlChaveAcessoCTe(QStringLiteral("C"))));
    QHash<qint64, int> linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas.insert(r.value(i, 0).toLongLong(), i);
    std::vector<CTeSelecionado> selecao;
    for (qint64 id : ids) {
        const auto it = linhas.constFind(id);
        if (it == linhas.cend())
            continue;
        const int i = *it;
        selecao.push_back({r.value(i, 0).toDouble(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString(),
                           r.value(i, 4).toInt(), r.value(i, 5).toInt()});
    }
    return selecao;
}

QString NotasNaoAutorizadasDosCTe(db::Connection &c, const std::vector<CTeSelecionado> &ctes)
{
    QList<double> ids;
    for (const CTeSelecionado &s : ctes)
        ids << s.id_cte;
    return em::notasNaoAutorizadasDosCTe(c, ids);
}

QList<em::NFeSelecionada> DocumentosDaSelecaoCTe(const std::vector<CTeSelecionado> &selecao)
{
    QList<em::NFeSelecionada> documentos;
    for (const CTeSelecionado &s : selecao) {
        em::NFeSelecionada d;
        d.idNotaFiscal = qint64(s.id_cte);
        d.numeroDocumento = s.numero_documento;
        d.situacao = s.situacao.trimmed();
        d.chaveAcesso = s.chave_acesso;
        d.formaEmissao = s.forma_emissao;
        documentos << d;
    }
    return documentos;
}

QString exportarXMLCTe(const QString &chaveAcesso, const QString &pasta, const QString &xml, const QString &delimitador)
{
    try {
        em::validaException(xml, delimitador);
        const QString chave = chaveAcesso.trimmed();
        // The key names the file: only its 44 digits and letters, never a path of its own.
        if (!fiscal::formatoChaveAcesso(chave))
            throw ErroRotina(QString::fromUtf8("Chave de acesso inválida: ") + chave);
        if (xml.trimmed().isEmpty())
            throw ErroRotina(QString::fromUtf8("O CTe ") + chave + QString::fromUtf8(" não possui XML armazenado."));
        const QString arquivo = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0 || !f.flush())
            throw ErroRotina(QString::fromUtf8("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo) + QStringLiteral(": ") +
                             f.errorString());
        return arquivo;
    } catch (const core::Error &e) {
        throw ErroRotina(QStringLiteral("Problemas ao exportar XML!") + QLatin1Char('\r') + e.message());
    }
}

FormatoFalhaComunicacao formatoFalhaComunicacao(const QString &texto)
{
    FormatoFalhaComunicacao f;
    if (texto.size() > 99) {
        f.texto = texto;
        f.tamanho = 8;
        f.negrito = false;
        f.centralizado = false;
    } else {
        f.texto = QStringLiteral("\n\n") + texto;
    }
    return f;
}

} // namespace korva::edoc_native
